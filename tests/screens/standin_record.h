#pragma once

#include "models/server_config.h"
#include "standin_server.h"

// The server record an agent would save for the stand-in server: its profile read through the
// real validation, with id "1".
ServerConfig standinRecord(const StandinServer &standin);
