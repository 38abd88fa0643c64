// The one instance of the engine settings.
#include "storage/settings.h"

namespace storage {

Settings& settings()
{
    static Settings s;
    return s;
}

}  // namespace storage
