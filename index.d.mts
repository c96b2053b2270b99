// Type declarations of the ES module entry: the same names as index.d.ts, and as the default export the
// object that require('pavona_layout') returns.
import * as pavona from './index.js';
export default pavona;
export { LayoutTree, toSVG, createText, updateText, textLayout, removeText } from './index.js';
export { backend } from './index.js';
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
  TextAlign,
  TextChanges,
  TextOptions,
  TextPiece,
} from './index.js';
