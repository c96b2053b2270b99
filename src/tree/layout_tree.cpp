// The native LayoutTree: engine tree, id map, next id.
