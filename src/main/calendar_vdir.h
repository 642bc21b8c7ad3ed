// The vdir the running calendar keeps in step: named by --vdir DIR or the
// configuration file (sync/vdir_config.h), synced at start (after the
// settings are read) and at exit. A sync that fails at start or at the Exit
// command says so in an error window; at an end by signal nobody may be
// there to read it, and the next start's sync carries on from the state
// the last one left.
#pragma once

#include <string>

enum class VdirMoment { kStart, kExit, kEndBySignal };

// The vdir of this run; empty for none.
void calendar_vdir_set(std::string vdir);
const std::string& calendar_vdir();

void calendar_vdir_sync(VdirMoment moment);
