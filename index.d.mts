// Type declarations of the ES module entry: the same names as index.d.ts.
export { LayoutTree } from './index.js';
export type { Dimension, Edges, LayoutResult, LayoutStyle } from './index.js';
