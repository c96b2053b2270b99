// Type declarations of pavona_layout: CSS flexbox and grid layout for trees
// that JavaScript builds, computed natively.

/**
 * One length with its unit. `unit` "%" makes a percentage of the containing
 * block, "auto" makes the length automatic (the value is then ignored, but it
 * is still required); every other unit ("px", "em", "", ...) is a fixed length
 * of `value` layout units.
 */
export interface Dimension {
  /** The number of units. Required, even for "auto". */
  value: number;
  /** "%", "auto", or any other text for a fixed length: an open string, any text type-checks. Required. */
  unit: '%' | 'auto' | 'px' | (string & {});
}

/** The four sides of a box, fixed lengths; a side left out is 0. */
export interface Edges {
  /** Top side. Default 0. */
  top?: number;
  /** Right side. Default 0. */
  right?: number;
  /** Bottom side. Default 0. */
  bottom?: number;
  /** Left side. Default 0. */
  left?: number;
}

/** The keywords of `position`: "absolute" takes the node out of flow. */
export type Position = 'relative' | 'absolute';
/** The keywords of `display`: "block" is laid out as "flex". */
export type Display = 'flex' | 'block' | 'grid' | 'none';
/** The keywords of `overflow` (both axes). */
export type Overflow = 'visible' | 'hidden' | 'scroll';
/** The keywords of `flexDirection`. */
export type FlexDirection = 'row' | 'row-reverse' | 'column' | 'column-reverse';
/** The keywords of `flexWrap`. */
export type FlexWrap = 'nowrap' | 'wrap' | 'wrap-reverse';
/** The keywords of `alignItems`: "start" is "flex-start", "end" is "flex-end". */
export type AlignItems = 'flex-start' | 'start' | 'flex-end' | 'end' | 'center' | 'baseline' | 'stretch';
/** The keywords of `alignSelf`: those of `alignItems`, and "auto" (stretch). */
export type AlignSelf = 'auto' | 'flex-start' | 'start' | 'flex-end' | 'end' | 'center' | 'baseline' | 'stretch';
/** The keywords of `alignContent`: "start" is "flex-start", "end" is "flex-end". */
export type AlignContent = 'flex-start' | 'start' | 'flex-end' | 'end' | 'center' | 'space-between' | 'space-around' | 'space-evenly' | 'stretch';
/** The keywords of `justifyContent`: "start" and "stretch" are "flex-start", "end" is "flex-end". */
export type JustifyContent = 'flex-start' | 'start' | 'flex-end' | 'end' | 'center' | 'space-between' | 'space-around' | 'space-evenly' | 'stretch';

/**
 * The style of a node. Every field is optional; a field left out (or
 * `undefined`) takes its default, `null` is an error. Sizes are border-box
 * sizes.
 *
 * The keyword fields accept their documented keywords only, so that a typo
 * such as `alignItems: 'centre'` is a type error: at run time a text that is
 * no keyword never fails but silently gives the field's fallback (stretch,
 * for alignItems). A caller that passes arbitrary text on purpose (texts
 * read from elsewhere, or tests of the fallbacks) types its style as
 * {@link LooseLayoutStyle} and casts where it calls:
 * `tree.createNode(style as LayoutStyle)`. Units of a {@link Dimension} stay
 * open strings.
 */
export interface LayoutStyle {
  /** "absolute" takes the node out of flow (its insets are always auto). Default "relative". */
  position?: Position;
  /** "none" hides the subtree, "grid" makes a grid container, "flex" and "block" a flex container. Default "flex". */
  display?: Display;
  /** "hidden" or "scroll" on both axes. Default "visible". */
  overflow?: Overflow;
  /** Preferred width. Default auto. */
  width?: Dimension;
  /** Preferred height. Default auto. */
  height?: Dimension;
  /** Minimum width. Default auto. */
  minWidth?: Dimension;
  /** Minimum height. Default auto. */
  minHeight?: Dimension;
  /** Maximum width. Default none (auto). */
  maxWidth?: Dimension;
  /** Maximum height. Default none (auto). */
  maxHeight?: Dimension;
  /** Main axis of a flex container. Default "row"; an unrecognised text gives "column". */
  flexDirection?: FlexDirection;
  /** Line wrapping of a flex container. Default "nowrap"; an unrecognised text gives "nowrap". */
  flexWrap?: FlexWrap;
  /** Flex grow factor. Default 0. */
  flexGrow?: number;
  /** Flex shrink factor. Default 1. */
  flexShrink?: number;
  /** Flex basis. Default auto. */
  flexBasis?: Dimension;
  /** Cross-axis alignment of the children. Default normal (stretch); an unrecognised text gives "stretch". */
  alignItems?: AlignItems;
  /** Cross-axis alignment of this node. Default: the parent's alignItems; "auto" or an unrecognised text gives "stretch". */
  alignSelf?: AlignSelf;
  /** Distribution of lines or tracks on the cross axis. Default normal; an unrecognised text gives "stretch". */
  alignContent?: AlignContent;
  /** Distribution on the main axis. Default normal; an unrecognised text (and "stretch") gives "flex-start". */
  justifyContent?: JustifyContent;
  /** Margin widths. Default 0 on every side. */
  margin?: Edges;
  /** Padding widths. Default 0 on every side. */
  padding?: Edges;
  /** Border widths. Default 0 on every side. */
  border?: Edges;
  /** Gap between rows and between columns, a plain number. Default 0. */
  gap?: number;
  /** Gap between columns; overrides `gap`. */
  columnGap?: number;
  /** Gap between rows; overrides `gap`. */
  rowGap?: number;
}

/** The keyword fields of a {@link LayoutStyle}. */
export type KeywordField = 'position' | 'display' | 'overflow' | 'flexDirection' | 'flexWrap' | 'alignItems' | 'alignSelf' | 'alignContent' | 'justifyContent';

/**
 * A {@link LayoutStyle} whose keyword fields take any text, as the runtime
 * does (a text that is no keyword gives the field's fallback). Cast it to
 * pass it: `tree.createNode(style as LayoutStyle)`.
 */
export type LooseLayoutStyle = Omit<LayoutStyle, KeywordField> & { [Field in KeywordField]?: string };

/**
 * The `code` of an error that a call throws: "InvalidArg", "StringExpected",
 * "NumberExpected" and "GenericFailure" for the calls' own failures (see each
 * method); the others only when the host's Node-API fails a call, with the
 * host's status ("Unknown" for a status this version does not know).
 */
export type LayoutErrorCode =
  | 'InvalidArg'
  | 'StringExpected'
  | 'NumberExpected'
  | 'GenericFailure'
  | 'ObjectExpected'
  | 'NameExpected'
  | 'FunctionExpected'
  | 'BooleanExpected'
  | 'ArrayExpected'
  | 'PendingException'
  | 'Cancelled'
  | 'EscapeCalledTwice'
  | 'HandleScopeMismatch'
  | 'CallbackScopeMismatch'
  | 'QueueFull'
  | 'Closing'
  | 'BigintExpected'
  | 'DateExpected'
  | 'ArrayBufferExpected'
  | 'DetachableArraybufferExpected'
  | 'WouldDeadlock'
  | 'NoExternalBuffersAllowed'
  | 'Unknown';

/**
 * An error thrown by a {@link LayoutTree} method for a failure of its own
 * (an exception thrown by JavaScript during the call, such as a style
 * getter's, passes through unchanged instead).
 */
export interface LayoutError extends Error {
  code: LayoutErrorCode;
}

/**
 * A node's computed box, in whole layout units, as the last `computeLayout`
 * that covered the node left it (all zero before that).
 */
export interface LayoutResult {
  /** Offset of the border box from the parent's border box. */
  x: number;
  /** Offset of the border box from the parent's border box. */
  y: number;
  /** Border-box width. */
  width: number;
  /** Border-box height. */
  height: number;
  /** Resolved padding width, top side. */
  paddingTop: number;
  /** Resolved padding width, right side. */
  paddingRight: number;
  /** Resolved padding width, bottom side. */
  paddingBottom: number;
  /** Resolved padding width, left side. */
  paddingLeft: number;
  /** Resolved border width, top side. */
  borderTop: number;
  /** Resolved border width, right side. */
  borderRight: number;
  /** Resolved border width, bottom side. */
  borderBottom: number;
  /** Resolved border width, left side. */
  borderLeft: number;
}

/**
 * A tree of layout nodes, named by numeric ids (unsigned 32-bit, handed out
 * from 0 upwards, never reused). Every failure throws a {@link LayoutError}
 * whose `code` ({@link LayoutErrorCode}) names its kind, or the exception a
 * style getter threw.
 */
export class LayoutTree {
  /** An empty tree. Arguments are ignored. */
  constructor();

  /**
   * Lays out the subtree below `root` within `availableWidth` and, when given,
   * `availableHeight` (`undefined` or `null`: as tall as the content wants),
   * and rounds every box of the subtree to whole numbers. `root` is placed at 0, 0 and sized to its content
   * within the available space, as CSS sizes an inline-block: give it `width: { value: 100, unit: '%' }` (and
   * `height` likewise) to fill the space.
   * @throws code "NumberExpected" for a non-number id or width, or a height that is neither a number, undefined nor null;
   *         "GenericFailure" "Node {id} not found" for an unknown id, or "Pavona error: TreeTooDeep { ... }" for a
   *         subtree of more than 250,000 levels.
   */
  computeLayout(root: number, availableWidth: number, availableHeight?: number | null): void;

  /**
   * Creates a node with the style and returns its id. The node is a root
   * without children or text dimensions.
   * @throws the style's error (code "StringExpected", "NumberExpected" or "InvalidArg", message ending
   *         " on LayoutStyle.{field}"); "GenericFailure" "No node ids left in this LayoutTree".
   */
  createNode(style: LayoutStyle): number;

  /**
   * The number of children of a node, hidden ones included.
   * @throws "NumberExpected" for a non-number id; "GenericFailure" "Node {id} not found".
   */
  getChildCount(node: number): number;

  /**
   * A fresh object with the node's rounded box from the last computation that covered it.
   * @throws "NumberExpected" for a non-number id; "GenericFailure" "Node {id} not found".
   */
  getLayout(node: number): LayoutResult;

  /**
   * Inserts `child` at position `index` of `parent`'s children. A child that
   * already has a parent is moved (taken out of its old list first).
   * @throws "NumberExpected"; "GenericFailure" "Node {id} not found" (parent first);
   *         "Pavona error: ChildIndexOutOfBounds { ... }" for an index beyond the list;
   *         "Pavona error: InvalidChildNode(NodeId(...))" when the child is the parent or one of its ancestors.
   */
  insertChild(parent: number, child: number, index: number): void;

  /**
   * Discards the cached layout of the node and of its ancestors.
   * @throws "NumberExpected"; "GenericFailure" "Node {id} not found".
   */
  markDirty(node: number): void;

  /**
   * Takes `child` out of `parent`'s children; it becomes a root and keeps its id.
   * @throws "NumberExpected"; "GenericFailure" "Node {id} not found" (parent first);
   *         "Pavona error: InvalidChildNode(NodeId(...))" when `child` is not a child of `parent`.
   */
  removeChild(parent: number, child: number): void;

  /**
   * Removes a node; its children become roots and keep their ids. The id is never reused.
   * @throws "NumberExpected"; "GenericFailure" "Node {id} not found".
   */
  removeNode(node: number): void;

  /**
   * Sets the node's display to flex, keeping the rest of its style.
   * @throws "NumberExpected"; "GenericFailure" "Node {id} not found".
   */
  setDisplayFlex(node: number): void;

  /**
   * Sets the node's display to none, keeping the rest of its style.
   * @throws "NumberExpected"; "GenericFailure" "Node {id} not found".
   */
  setDisplayNone(node: number): void;

  /**
   * Replaces the node's whole style: fields left out take their defaults.
   * @throws "NumberExpected" for the id; the style's error; then "GenericFailure" "Node {id} not found".
   */
  setStyle(node: number, style: LayoutStyle): void;

  /**
   * Gives a leaf the content size that JavaScript measured (for text). Used
   * while the node has no children and is displayed.
   * @throws "NumberExpected" for the id, width or height; "GenericFailure" "Node {id} not found".
   */
  setTextDimensions(node: number, width: number, height: number): void;
}

/** Per-node data for {@link toSVG}: a function of the node id, a Map, or an array or object indexed by id. */
export type PerNode<T> = ((id: number) => T | undefined) | ReadonlyMap<number, T> | readonly T[] | Readonly<Record<number, T>>;

/** Options of {@link toSVG}. */
export interface SVGOptions {
  /**
   * The child ids of each node, in order. A LayoutTree does not hand out child
   * ids, so pass the lists you built; required below every node that has
   * children, and checked against `getChildCount`.
   */
  children?: PerNode<readonly number[]>;
  /** The label of each node. Default `#id`. */
  label?: PerNode<string>;
  /** Picture pixels per layout unit. Default 1. */
  scale?: number;
  /** Blank space around the picture, in layout units. Default 8. */
  margin?: number;
  /** Label size in layout units. Default 10. */
  fontSize?: number;
  /** Text of the document's `<title>`. Default "layout of node {rootId}". */
  title?: string;
  /** Draw the key of the border, padding and content fills. Default true. */
  legend?: boolean;
}

/**
 * Draws the boxes that the last `computeLayout` left below `rootId` as an SVG
 * document: per node its border, padding and content areas, an outline and a
 * label, at its absolute position. Nodes without area are not drawn.
 * @returns The SVG document as a string.
 * @throws TypeError or RangeError for bad options; Error when `children`
 *         disagrees with the tree; the tree's own errors (an unknown id) unchanged.
 */
export function toSVG(tree: LayoutTree, rootId: number, options?: SVGOptions): string;

/** How the lines of a paragraph sit in its width; `'justify'` leaves the last line at the left, as CSS does. */
export type TextAlign = 'left' | 'center' | 'right' | 'justify';

/** Options of {@link createText}. */
export interface TextOptions {
  /** The width of a run of text in the tree's units (floats welcome); called once per distinct piece of text. */
  measure: (text: string) => number;
  /** The height of every line. */
  lineHeight: number;
  /** The width of a space, the gap between words; default `measure(' ')`. */
  spaceWidth?: number;
  /** Default `'left'`. */
  align?: TextAlign;
  /**
   * How the paragraph sits in its parent: width, flexGrow, margin, padding and the like. The paragraph's own
   * display, flexDirection, flexWrap, justifyContent, alignItems, alignContent, gap, columnGap and rowGap win
   * over the same fields here.
   */
  style?: LayoutStyle;
}

/** Changes of {@link updateText}: the new text, any option to change, or both. */
export interface TextChanges extends Partial<TextOptions> {
  /** The paragraph's new text. */
  text?: string;
}

/** One laid-out piece of text: a word, or part of one where a line may break inside it (after a hyphen, between ideographs). */
export interface TextPiece {
  /** The piece's text, without the collapsed space after it. */
  text: string;
  /** Offset of the piece's box from the paragraph's border box, a whole number by the rounding of getLayout. */
  x: number;
  /** Offset of the top of the piece's line from the paragraph's border box, a whole number. */
  y: number;
  /** The piece's measured width, a whole number by the rounding of getLayout. */
  width: number;
  /** The line height, rounded. */
  height: number;
  /** The index of the piece's line, from 0. */
  line: number;
}

/**
 * Creates a paragraph of `text` in `tree` and returns its node id, to be inserted like any node. Spaces, tabs
 * and newlines collapse as in CSS `white-space: normal`; lines break at spaces, after hyphens between letters
 * and between ideographs (UAX #14). Throws a TypeError naming the option that is wrong.
 */
export function createText(tree: LayoutTree, text: string, options: TextOptions): number;

/**
 * Changes a paragraph's text or options; it keeps its id and place, and the leaves of unchanged pieces are
 * kept, so the next computeLayout lays out only what changed.
 */
export function updateText(tree: LayoutTree, id: number, changes: TextChanges): void;

/** After a computeLayout that covered the paragraph: its pieces of text in reading order. */
export function textLayout(tree: LayoutTree, id: number): TextPiece[];

/** Removes a paragraph and every node of its pieces from the tree. */
export function removeText(tree: LayoutTree, id: number): void;

/**
 * Which build of the addon the package loaded: `'native'` (a local build or the prebuilt binary of this
 * platform) or `'wasm'` (the WebAssembly build, where no native addon loads). The environment variable
 * `PAVONA_LAYOUT_BACKEND=native` or `=wasm` makes the package load that one only.
 */
export const backend: 'native' | 'wasm';
