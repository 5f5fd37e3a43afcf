/*
 * Translates how the core's import or export ended into the enum that the views know, with both
 * directions of serializing sharing one value.
 */
#include <Dravelin/stacks/ImportExportStacksResult.h>

namespace Dravelin::ImportExportStacksResultNamespace {

ImportExportStacksResult fromCore(corvane::dravelin::ImportExportResult result)
{
    using enum corvane::dravelin::ImportExportResult;
    switch (result) {
    case Success:
        return ImportExportStacksResultNamespace::Success;
    case DeserializingError:
    case SerializingError:
        return ImportExportStacksResultNamespace::SerializingError;
    case FileError:
        return FileOpeningError;
    }
    // Reached by a core value that no case names.
    return UnexpectedError;
}

} // namespace Dravelin::ImportExportStacksResultNamespace
