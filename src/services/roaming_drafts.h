#pragma once

#include <QString>

// Drafts are customer data and stay on this machine: on Windows in the local app data, not in
// the roaming profile that a domain copies to its servers and to the agent's other machines,
// where older versions kept them. Moving them is safe to repeat: what was moved is gone from
// the roaming profile, and a draft written in the local place since is never replaced.
namespace RoamingDrafts {

// Moves the drafts of the roaming app data into DraftStore's folder, where the two differ
// (Windows); nothing elsewhere. Call at start, before a chat reads a draft.
void moveToLocal();
// Moves every file under `from` to the same place under `to`, or drops it where `to` has one
// already, then removes the folders of `from` that were left empty.
void move(const QString &from, const QString &to);

} // namespace RoamingDrafts
