// How busy the machine is right now, for the calculation's workers: a worker helps only where a core is
// free for it, and on a machine whose cores are all taken by other programs, waking workers costs the
// calling thread more than they give back (they wait for a core, and take one from the calling thread
// when they get it).
#pragma once

#include <optional>
#include <string_view>

namespace ignova {

// The threads runnable on the machine at this moment, from the fourth field ("runnable/existing") of
// the text of /proc/loadavg; nothing when the text is not of that form.
std::optional<int> RunnableFromLoadavg(std::string_view text);

// The same, read from /proc/loadavg now (the reading thread counts itself); nothing where that file
// cannot be read.
std::optional<int> RunnableThreadsNow();

// The cores this process may run on.
int UsableCores();

// Whether no core is left for a worker: the threads runnable besides `ours` (this program's calling
// thread and its awake workers) keep every core busy but the calling thread's own. The count is of the
// whole machine, so a process confined to some of its cores may see others' threads as its own load
// and keep its work on the calling thread.
bool NoCoreFreeForWorkers(int runnable, int ours, int cores);

}  // namespace ignova
