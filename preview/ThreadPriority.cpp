#include "preview/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Above every ordinary thread, below whatever the system itself runs in real time.
constexpr int kRealTimeSteps = 1;
constexpr int kNiceValue = -10;

}  // namespace

void RaiseThreadPriority() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR) + kRealTimeSteps;
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0) return;
    // On Linux a nice value belongs to the thread whose id is given.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceValue);
}
