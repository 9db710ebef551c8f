// rude-tobbin: the game's executable.
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    // Skips argv[0], the program's name, so the parser gets only the arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    App::ParseResult parsed = App::ParseOptions(args);
    // A parse error wins over a help request: usage then goes to stderr and the exit code is 2,
    // not 0.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "rude-tobbin: %s\n%s", parsed.error.c_str(), App::Usage().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(App::Usage().c_str(), stdout);
        return 0;
    }
    return App::Run(parsed.options);
}
