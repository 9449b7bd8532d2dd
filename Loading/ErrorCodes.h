#pragma once

namespace Loading {

// The error code a failed load leaves on its progress object; the shell chooses its message by it.
// Failures that set no code leave the progress's own value, which the shell reads as invalid data.
enum ErrorCodes : int
{
    InvalidData = 0,
    VariableSliceDistance = 1,
    // A builder threw: something the load did not foresee.
    InternalError = 2,
    // The planning cannot be opened now, whatever its content: it is missing, unreadable here, held by another
    // program, or beside it lies what the opening cannot use or recover. The cause is on the progress.
    Refused = 3,
};

} // namespace Loading
