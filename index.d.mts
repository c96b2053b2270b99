// Type declarations of the ES module entry: the same names as index.d.ts.
export { LayoutTree, toSVG } from './index.js';
export type {
  AlignContent,
  AlignItems,
  AlignSelf,
  Dimension,
  Display,
  Edges,
  FlexDirection,
  FlexWrap,
  JustifyContent,
  KeywordField,
  LayoutError,
  LayoutErrorCode,
  LayoutResult,
  LayoutStyle,
  LooseLayoutStyle,
  Overflow,
  PerNode,
  Position,
  SVGOptions,
} from './index.js';
