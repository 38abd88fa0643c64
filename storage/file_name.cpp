// File-name completion and case conversion.
#include "storage/file_name.h"

#include <algorithm>

#include "storage/settings.h"
#include "xbase/ascii_case.h"

namespace storage {

namespace {

void applyCase(std::string& s, std::size_t from, std::size_t to, NameCase c)
{
    for (std::size_t i = from; i < to; ++i) {
        if (c == NameCase::Upper) s[i] = xbase::upperAscii(s[i]);
        if (c == NameCase::Lower) s[i] = xbase::lowerAscii(s[i]);
    }
}

std::size_t nameStart(const std::string& path)
{
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

bool hasExtension(const std::string& path)
{
    std::size_t dot = path.find_last_of('.');
    // A leading dot starts a name rather than an extension.
    return dot != std::string::npos && dot > nameStart(path);
}

std::string convertFileName(const std::string& name)
{
    std::string s = name;
    std::replace(s.begin(), s.end(), '\\', '/');
    const std::size_t start = nameStart(s);
    applyCase(s, 0, start, settings().folderCase);
    applyCase(s, start, s.size(), settings().fileCase);
    return s;
}

std::string completeFileName(const std::string& name, const std::string& ext)
{
    std::string s = name;
    std::replace(s.begin(), s.end(), '\\', '/');
    if (!hasExtension(s) && settings().defaultExtensions) s += ext;
    // A name ending in a full stop ("NET.") asks for no extension; as on the desktop, the stop
    // itself is not part of the file's name.
    const std::string last = s.substr(nameStart(s));
    if (last.size() > 1 && last.back() == '.' && last != "..") s.pop_back();
    return convertFileName(s);
}

std::string fileBaseName(const std::string& path)
{
    std::string s = path;
    std::replace(s.begin(), s.end(), '\\', '/');
    s = s.substr(nameStart(s));
    return hasExtension(s) ? s.substr(0, s.find_last_of('.')) : s;
}

std::string stripExtension(const std::string& path)
{
    return hasExtension(path) ? path.substr(0, path.find_last_of('.')) : path;
}

}  // namespace storage
