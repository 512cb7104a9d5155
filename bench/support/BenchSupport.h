// Shared helpers of the benchmarks: scratch folders and the process's peak
// memory.
#pragma once
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <functional>

namespace bench {
// A fresh folder under the system's temp folder, removed at exit.
QString scratchFolder(const char *name);
// Points the program folder and the configuration folder at a fresh scratch
// folder named `name` and sets the program's folders up there.
void useScratchProgram(const char *name);
// Adds every missing table of the data folder and resets the administration
// settings to their defaults: what a town needs before the program reads it.
void completeDataFolder();
// Peak resident memory of this process in KiB (VmHWM).
std::size_t peakMemoryKiB();
// Starts the peak over from the memory in use now (so that a benchmark's
// peak leaves out the making of its data).
void resetPeakMemory();
// The main of a benchmark that needs an application object (offscreen unless
// a platform is set): runs prepare, naming its time after `what`, then the
// benchmarks given on the command line.
int runWithApplication(int argc, char **argv, const char *what = nullptr, const std::function<void()> &prepare = {});
// A well-spread hash of x: keys and amounts that look random, the same on
// every run.
quint32 mix(quint32 x);
}
