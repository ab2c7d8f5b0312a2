/*
 * Binds the fields of the caller's LoadOptions to command-line flags through CLI11, which writes
 * straight into them, so a flag left out keeps the value the struct came with. The outcome goes
 * back in two parts, the `parsed` flag and an exit code.
 */
#include "bench/net/LoadOptions.h"

#include <CLI/CLI.hpp>

int ParseLoadOptions(int argc, char** argv, LoadOptions& opt, bool& parsed) {
    // Cleared first so that the early return below leaves it false. Callers must test it and not
    // the return value, since --help and a good parse both return 0.
    parsed = false;
    CLI::App app{"Room server load generator (127.0.0.1 only)"};
    app.add_option("--rooms", opt.rooms, "rooms");
    app.add_option("--clients-per-room", opt.perRoom, "clients in each room");
    app.add_option("--threads", opt.threads, "client threads");
    app.add_option("--seconds", opt.seconds, "measured seconds");
    app.add_option("--stream-rate", opt.streamRate, "state messages per client per second");
    app.add_option("--rpc-rate", opt.rpcRate, "remote calls per client per second");
    app.add_option("--send-rate", opt.sendRate, "client flushes per second (0: every loop)");
    app.add_option("--payload", opt.payload, "state message payload bytes");
    app.add_option("--port", opt.port, "use a server already listening on 127.0.0.1:port");
    app.add_option("--room-prefix", opt.roomPrefix,
                   "room names (several generators on one server need their own)");
    app.add_option("--server-exe", opt.serverExe, "server program to start when no --port is given");
    // CLI11 checks only values given on the command line, so the default of -1 stays in force
    // though nobody can type it.
    app.add_option("--server-core", opt.serverCore, "pin the started server to this core")
        ->check(CLI::Range(0, 1023));
    app.add_flag("--trace", opt.trace, "a line a second: links ended, server CPU, socket queues and drops");
    app.add_option("--server-priority", opt.serverPriority,
                   "the started server's nice value: on a shared host, below 0 gives it its core")
        ->check(CLI::Range(-20, 19));
    app.add_option("--server-log", opt.serverLog, "file for the started server's log");
    app.add_option("--loss", opt.loss, "share of datagrams a proxy drops each way (0 to 0.5)")
        ->check(CLI::Range(0.0, 0.5));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help text or the error, then gives the exit code; --help arrives here as an
        // exception too.
        return app.exit(e);
    }
    parsed = true;
    return 0;
}
