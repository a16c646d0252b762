#pragma once

// Prepares the memory the start of the editor fills: the window, the quest's
// text and document, and the lines' layouts, about 10 MB on a large quest.
// Each page of fresh memory costs a page fault on first touch, and a virtual
// machine makes faults dear (about 12 µs each; a start made 4000 of them).
// The heap is grown once, by a reserve backed by huge pages where the kernel
// gives them, and every thread allocates from it. Called first thing in main,
// while the process has one thread; elsewhere than on glibc it does nothing.
void prepareStartUpHeap();
