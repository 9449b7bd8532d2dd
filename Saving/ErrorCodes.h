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
    // The file at the path is no longer a revision of the planning the document was read from (another planning
    // renamed to its name, an older copy, or no planning at all): the file was left as it is. A save that replaces it
    // anyway (ISaver::Replacing::Anyway) discards that file; nothing of it stays in the saved planning's history.
    AnotherFileAtPath = 2,
    // The file the document was read from was overwritten in place since, so the parts of the planning that did not
    // change are gone from it and nothing can be saved; trying again does not help. The edit stays in the document.
    SourceOverwritten = 3,
};

} // namespace Saving
