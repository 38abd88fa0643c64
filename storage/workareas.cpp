// The work-area registry.
#include "storage/workareas.h"

#include "xbase/ascii_case.h"

namespace storage {


Workareas& Workareas::instance()
{
    static Workareas reg;
    return reg;
}

WorkArea* Workareas::area(int number)
{
    auto it = areas_.find(number);
    return it == areas_.end() ? nullptr : it->second.get();
}

WorkArea* Workareas::currentArea() { return area(current_); }

int Workareas::lowestFree() const
{
    int n = 1;
    for (const auto& [number, a] : areas_) {
        // The map iterates in ascending number order, so the first gap ends the walk: with areas
        // 1, 2 and 4 in use the result is 3, and with none in use it is 1.
        if (number != n) break;
        ++n;
    }
    return n;
}

void Workareas::select(int number)
{
    // The slot for the letter M (65535) is accepted as given; only 0, negatives and numbers above
    // it fall back to the lowest free slot.
    current_ = (number <= 0 || number > kNeverOpenArea) ? lowestFree() : number;
}

void Workareas::attach(std::unique_ptr<WorkArea> a, const std::string& alias)
{
    a->setAreaNumber(current_);
    a->setAlias(alias);
    // Aliases are keyed upper-cased so that aliasArea can find them in any case.
    aliases_[xbase::upperAscii(alias)] = current_;
    areas_[current_] = std::move(a);
}

std::unique_ptr<WorkArea> Workareas::detach()
{
    auto it = areas_.find(current_);
    if (it == areas_.end()) return nullptr;
    std::unique_ptr<WorkArea> a = std::move(it->second);
    areas_.erase(it);
    aliases_.erase(xbase::upperAscii(a->alias()));
    return a;
}

int Workareas::aliasArea(std::string_view alias) const
{
    std::string key = xbase::upperAscii(alias);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    auto it = aliases_.find(key);
    return it == aliases_.end() ? 0 : it->second;
}

// The map's last key is its largest, so rbegin gives the highest slot in use.
int Workareas::highestUsed() const { return areas_.empty() ? 0 : areas_.rbegin()->first; }

}  // namespace storage
