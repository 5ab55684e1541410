#pragma once

class QUrl;

// Addresses that servers send for pictures, audio and files. Only the web is fetched: a file
// path, a share on the network (whose server Windows would answer with the agent's logon), a
// data address of any size or another program's scheme never reach the system.
namespace WebAddress {

// An absolute http or https address with a host.
bool isFetchable(const QUrl &url);

} // namespace WebAddress
