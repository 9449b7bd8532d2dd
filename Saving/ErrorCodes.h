#pragma once

namespace Saving {

// The error code a failed save leaves on its progress object; the shell chooses its message by it. Failures that set
// no code leave the progress's own value, which the shell reads as a failure to write.
enum ErrorCodes : int
{
    WriteFailed = 0,
    // Someone else saved the planning after the document was read from it or last saved to it: the file was left as
    // it is. A save that replaces the file anyway (ISaver::Replacing::Anyway) keeps the other save in its history.
    SavedByAnother = 1,
};

} // namespace Saving
