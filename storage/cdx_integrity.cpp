// The replaceable stop function for index integrity failures.
#include "storage/cdx_integrity.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace storage::cdx {

namespace {

void defaultStop(const IntegrityFailure& f)
{
    std::fprintf(stderr, "Unrecoverable error %d: %s\n", f.number, f.message.c_str());
    std::fflush(stderr);
    std::exit(1);
}

IntegrityStop& stopSlot()
{
    static IntegrityStop stop = defaultStop;
    return stop;
}

}  // namespace

IntegrityStop setIntegrityStop(IntegrityStop stop)
{
    if (!stop) stop = defaultStop;
    return std::exchange(stopSlot(), std::move(stop));
}

void integrityStop(int number, const std::string& message, const std::string& indexName, const std::string& tableName)
{
    IntegrityFailure f{number, message};
    if (!indexName.empty()) f.message += "\n" + indexName;
    if (!tableName.empty()) f.message += "\n" + tableName;
    stopSlot()(f);
    // A stop function that returns would let the engine run on broken structures.
    std::_Exit(1);
}

}  // namespace storage::cdx
