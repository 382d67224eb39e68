// The local community server for `make run`: serves the demo community on 127.0.0.1 until stopped.
//
//   community-server [--port N] [--seed FILE] [--write-settings FILE]
//
// --port 0 (the default) takes a free port; --write-settings writes the app's server settings
// (a JSON object with "serverBase") to the file once the server listens.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <semaphore.h>

#include "support/CommunityServer/CommunityServer.h"

namespace {

sem_t stopSignal;

void onSignal(int) { sem_post(&stopSignal); }

int usage() {
    std::fprintf(stderr, "usage: community-server [--port N] [--seed FILE] [--write-settings FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string seedFile = briarton::test::CommunityServer::demoSeedPath().string();
    std::string settingsFile;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        if (option == "--port") {
            port = std::atoi(argv[++i]);
        } else if (option == "--seed") {
            seedFile = argv[++i];
        } else if (option == "--write-settings") {
            settingsFile = argv[++i];
        } else {
            return usage();
        }
    }

    sem_init(&stopSignal, 0, 0);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    try {
        briarton::test::CommunityServer server(briarton::test::CommunityServer::loadSeed(seedFile), port);
        if (!settingsFile.empty()) {
            std::ofstream(settingsFile) << briarton::Dict{{"serverBase", server.baseUrl()}}.dump(2) << "\n";
        }
        std::printf("community-server: listening on %s\n", server.baseUrl().c_str());
        std::fflush(stdout);
        while (sem_wait(&stopSignal) != 0) {
        }
        std::printf("community-server: stopped\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "community-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
