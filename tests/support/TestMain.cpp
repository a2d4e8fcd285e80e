// The main of a program that holds several test or benchmark classes: runs
// the one named by the first argument and passes the other arguments to it.
//   <program> <class> [Qt Test arguments]
// Without a name, or with -list, it prints the names it holds. A program that
// holds one class runs it with or without its name.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace vrctest {

using TestEntry = int (*)(int argc, char* argv[]);

namespace {

std::map<std::string, TestEntry>& registry()
{
    static std::map<std::string, TestEntry> entries;
    return entries;
}

} // namespace

int registerTest(const char* file, TestEntry entry)
{
    std::string name(file);
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (!registry().emplace(name, entry).second) {
        std::fprintf(stderr, "test %s is registered twice\n", name.c_str());
        std::abort();
    }
    return 0;
}

} // namespace vrctest

int main(int argc, char* argv[])
{
    const auto& entries = vrctest::registry();
    const char* name = argc > 1 ? argv[1] : nullptr;
    auto found = name ? entries.find(name) : entries.end();
    if (found == entries.end() && entries.size() == 1) {
        // A program of one class: every argument is the class's.
        return entries.begin()->second(argc, argv);
    }
    if (found == entries.end()) {
        const bool asked = name && std::strcmp(name, "-list") == 0;
        if (name && !asked)
            std::fprintf(stderr, "%s holds no test %s\n", argv[0], name);
        std::fprintf(asked ? stdout : stderr, "usage: %s <test> [Qt Test arguments]; tests:\n",
            argv[0]);
        for (const auto& entry : entries)
            std::fprintf(asked ? stdout : stderr, "  %s\n", entry.first.c_str());
        return asked ? 0 : 2;
    }
    // The class sees its program and its own arguments, as with a main of its own.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
