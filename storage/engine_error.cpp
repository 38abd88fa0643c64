// Building engine error objects.
#include "storage/engine_error.h"

namespace storage {

// flags is a bit set of ErrorFlags: kRetry|kDefault (3) sets both canRetry and canDefault. The
// description comes from the generic code alone.
xbase::Error engineError(int genCode, int subCode, const std::string& fileName, int flags, int osCode)
{
    xbase::Error e;
    e.genCode = genCode;
    e.subCode = subCode;
    e.osCode = osCode;
    e.description = xbase::genericDescription(genCode);
    e.fileName = fileName;
    e.canRetry = (flags & kRetry) != 0;
    e.canDefault = (flags & kDefault) != 0;
    return e;
}

}  // namespace storage
