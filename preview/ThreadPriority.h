#pragma once

// Raises the calling thread above ordinary work where the system grants it (a real-time
// round-robin slot, else a lower nice value), so that sound keeps flowing while the machine
// is busy; where nothing is granted, the thread stays as it was.
void RaiseThreadPriority();
