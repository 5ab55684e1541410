#pragma once

#include "models/server_config.h"
#include "standin_server.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

// What a test of the app's windows starts from: a listening stand-in server whose record is
// stored, the in-memory stores, silent notifications and a drafts folder of the test's own.
// Nothing when the server cannot listen.
std::optional<ServerConfig> startStoredStandin(std::unique_ptr<StandinServer> &standin,
                                               std::unique_ptr<QTemporaryDir> &drafts);
