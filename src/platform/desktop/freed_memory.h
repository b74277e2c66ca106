#pragma once

// Memory the program freed goes back to the system once the program rests. glibc keeps the blocks freed
// in its heaps (one per thread that allocates) for later use and returns only what lies at a heap's top:
// the images painted on the thread pool for weeks paged past, dropped from their caches, leave tens of
// megabytes of holes below blocks still in use, resident for as long as the program runs.

// The free pages of every heap go back to the system a moment after the last call: calls while work goes
// on (a week after another shown) put it off. Each shown Qt Quick window draws one frame first, in which
// it releases the textures of what it no longer shows. Safe on any thread; nothing without an application.
void returnFreedMemorySoon();

// The same at once, on the calling thread; nothing where the C library has no such call.
void returnFreedMemory();
