// Type declarations of the ES module entry: the same names as index.d.ts.
export { LayoutTree, toSVG } from './index.js';
export type { Dimension, Edges, LayoutResult, LayoutStyle, SVGOptions } from './index.js';
