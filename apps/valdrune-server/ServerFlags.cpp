// The server's command line, apart from the rest so that the option parser's heavy header compiles
// in one small unit.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "apps/valdrune-server/ServerConfig.h"

namespace vdrserver {

int ParseCommandLine(int argc, char** argv, ServerConfig& config, bool& parsed) {
    parsed = false;
    CLI::App app{"Valdrune room server"};
    std::optional<std::string> configFile;
    app.add_option("--config", configFile, "JSON file of settings (flags given here win over it)");
    // Flags are taken as text and checked by the same table as the file, after it, so that they
    // override it.
    const auto& table = Settings();
    std::vector<std::optional<std::string>> flags(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        std::string flag = "--" + table[i].name;
        std::replace(flag.begin(), flag.end(), '_', '-');
        app.add_option(flag, flags[i], table[i].help + " (" + table[i].range + ")")->type_name(table[i].type);
    }
    // A usage error is one line, named for the program, as every other refusal is.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("valdrune-server: ") + e.what() + " (--help lists the flags)\n";
    });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version leave with 0; every usage error (an unknown flag, a pair that
        // excludes each other, a value missing) with 2, whatever CLI11's own code for it.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    // Given, even empty, it is read: `--config ""` is a mistake, never "no file".
    if (configFile) {
        if (std::string err = LoadConfigFile(*configFile, config); !err.empty()) {
            std::cerr << "valdrune-server: " << err << "\n";
            return 2;
        }
    }
    for (size_t i = 0; i < table.size(); ++i) {
        if (!flags[i]) continue;
        if (std::string err = ApplyFlag(config, table[i].name, *flags[i]); !err.empty()) {
            std::cerr << "valdrune-server: " << err << "\n";
            return 2;
        }
    }
    parsed = true;
    return 0;
}

}  // namespace vdrserver
