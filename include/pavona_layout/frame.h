// PAVONA_OWN_FRAME marks a function that runs on a recursive path (the layout
// recursion, one level per tree level; a style getter that reads another
// style) and needs locals of its own. Inlined, its locals would sit in the
// frame of its caller on every level of the recursion; out of line they are
// on the stack once, while it runs. The frame per level is what sizes the
// stack of a deep layout (ARCHITECTURE.md, "Deep trees").
#pragma once

#define PAVONA_OWN_FRAME [[gnu::noinline]]
