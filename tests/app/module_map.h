#pragma once
// Where the loader put a code address, read from /proc/self/maps: a route to a module's name and
// start independent of dladdr, for checking the fatal error box's module and offset.

#include <QString>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

struct MapsModule {
    QString file; // file name without directory, empty when no file mapping holds the address
    uintptr_t start = 0; // lowest start address of the mappings of that file
};

inline MapsModule ModuleFromMaps(const void* address) {
    const auto target = reinterpret_cast<uintptr_t>(address);
    std::string path;
    {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);) {
            unsigned long from = 0, to = 0;
            int pathAt = 0;
            if (std::sscanf(line.c_str(), "%lx-%lx %*s %*s %*s %*s %n", &from, &to, &pathAt) < 2)
                continue;
            if (target >= from && target < to && pathAt > 0 &&
                line[static_cast<size_t>(pathAt)] == '/') {
                path = line.substr(static_cast<size_t>(pathAt));
                break;
            }
        }
    }
    MapsModule module;
    if (path.empty())
        return module;
    module.file = QString::fromStdString(path.substr(path.rfind('/') + 1));
    module.start = UINTPTR_MAX;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        unsigned long from = 0;
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%*x %*s %*s %*s %*s %n", &from, &pathAt) < 1)
            continue;
        if (pathAt > 0 && line.compare(static_cast<size_t>(pathAt), std::string::npos, path) == 0 &&
            from < module.start)
            module.start = from;
    }
    return module;
}
