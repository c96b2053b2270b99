// yoga-layout (WebAssembly) driven through its published API, with its web
// defaults: row direction, flex-shrink 1, stretched content, border-box.
import Yoga, {
  Align,
  Direction,
  Display,
  Edge,
  FlexDirection,
  Gutter,
  Justify,
  Overflow,
  PositionType,
  Wrap,
} from 'yoga-layout';

export const name = 'yoga-layout';

const config = Yoga.Config.create();
config.setUseWebDefaults(true);
config.setPointScaleFactor(1);

const flexDirection = {
  row: FlexDirection.Row,
  column: FlexDirection.Column,
  'row-reverse': FlexDirection.RowReverse,
  'column-reverse': FlexDirection.ColumnReverse,
};
const flexWrap = { nowrap: Wrap.NoWrap, wrap: Wrap.Wrap, 'wrap-reverse': Wrap.WrapReverse };
const align = {
  'flex-start': Align.FlexStart,
  start: Align.FlexStart,
  'flex-end': Align.FlexEnd,
  end: Align.FlexEnd,
  center: Align.Center,
  baseline: Align.Baseline,
  stretch: Align.Stretch,
  auto: Align.Auto,
  'space-between': Align.SpaceBetween,
  'space-around': Align.SpaceAround,
  'space-evenly': Align.SpaceEvenly,
};
const justify = {
  'flex-start': Justify.FlexStart,
  start: Justify.FlexStart,
  'flex-end': Justify.FlexEnd,
  end: Justify.FlexEnd,
  center: Justify.Center,
  'space-between': Justify.SpaceBetween,
  'space-around': Justify.SpaceAround,
  'space-evenly': Justify.SpaceEvenly,
};

// A Dimension of our vocabulary as the string or number yoga's setters take.
function value(dimension) {
  if (dimension.unit === 'auto') return 'auto';
  if (dimension.unit === '%') return `${dimension.value}%`;
  return dimension.value;
}

function setEdges(node, edges, setter) {
  if (edges.top !== undefined) setter.call(node, Edge.Top, edges.top);
  if (edges.right !== undefined) setter.call(node, Edge.Right, edges.right);
  if (edges.bottom !== undefined) setter.call(node, Edge.Bottom, edges.bottom);
  if (edges.left !== undefined) setter.call(node, Edge.Left, edges.left);
}

// Only the fields that the style gives are set, as a yoga user would.
function applyStyle(node, s) {
  if (s.position === 'absolute') node.setPositionType(PositionType.Absolute);
  if (s.display === 'none') node.setDisplay(Display.None);
  if (s.overflow === 'hidden') node.setOverflow(Overflow.Hidden);
  else if (s.overflow === 'scroll') node.setOverflow(Overflow.Scroll);
  if (s.width) node.setWidth(value(s.width));
  if (s.height) node.setHeight(value(s.height));
  if (s.minWidth) node.setMinWidth(value(s.minWidth));
  if (s.minHeight) node.setMinHeight(value(s.minHeight));
  if (s.maxWidth) node.setMaxWidth(value(s.maxWidth));
  if (s.maxHeight) node.setMaxHeight(value(s.maxHeight));
  if (s.flexDirection) node.setFlexDirection(flexDirection[s.flexDirection] ?? FlexDirection.Column);
  if (s.flexWrap) node.setFlexWrap(flexWrap[s.flexWrap] ?? Wrap.NoWrap);
  if (s.flexGrow !== undefined) node.setFlexGrow(s.flexGrow);
  if (s.flexShrink !== undefined) node.setFlexShrink(s.flexShrink);
  if (s.flexBasis) node.setFlexBasis(value(s.flexBasis));
  if (s.alignItems) node.setAlignItems(align[s.alignItems] ?? Align.Stretch);
  if (s.alignSelf) node.setAlignSelf(align[s.alignSelf] ?? Align.Stretch);
  if (s.alignContent) node.setAlignContent(align[s.alignContent] ?? Align.Stretch);
  if (s.justifyContent) node.setJustifyContent(justify[s.justifyContent] ?? Justify.FlexStart);
  if (s.margin) setEdges(node, s.margin, node.setMargin);
  if (s.padding) setEdges(node, s.padding, node.setPadding);
  if (s.border) setEdges(node, s.border, node.setBorder);
  if (s.gap !== undefined) node.setGap(Gutter.All, s.gap);
  if (s.columnGap !== undefined) node.setGap(Gutter.Column, s.columnGap);
  if (s.rowGap !== undefined) node.setGap(Gutter.Row, s.rowGap);
}

// A text leaf answers its fixed size, whatever it is asked, like ours.
function measureText(size) {
  return () => ({ width: size.width, height: size.height });
}

// (a) create, style, insert, text sizes.
export function build(tree) {
  const { styles, parent, text } = tree;
  const count = styles.length;
  const nodes = new Array(count);
  const texts = new Array(count);
  const childCount = new Uint32Array(count);
  for (let i = 0; i < count; i++) {
    const node = Yoga.Node.create(config);
    nodes[i] = node;
    applyStyle(node, styles[i]);
    const p = parent[i];
    if (p >= 0) nodes[p].insertChild(node, childCount[p]++);
    const t = text[i];
    if (t !== null) {
      const size = { width: t[0], height: t[1] };
      texts[i] = size;
      node.setMeasureFunc(measureText(size));
    }
  }
  return { nodes, texts, root: nodes[0] };
}

export function layout(built, width) {
  built.root.calculateLayout(width, undefined, Direction.LTR);
}

export function setText(built, node, width, height) {
  const size = built.texts[node];
  size.width = width;
  size.height = height;
  built.nodes[node].markDirty();
}

export function readBoxes(built) {
  const { nodes } = built;
  let sum = 0;
  for (let i = 0; i < nodes.length; i++) {
    const box = nodes[i].getComputedLayout();
    sum += box.left + box.top + box.width + box.height;
  }
  return sum;
}

export function readFullBoxes(built) {
  const { nodes } = built;
  let sum = 0;
  for (let i = 0; i < nodes.length; i++) {
    const n = nodes[i];
    const box = n.getComputedLayout();
    sum += box.left + box.top + box.width + box.height + n.getComputedPadding(Edge.Top) +
      n.getComputedPadding(Edge.Right) + n.getComputedPadding(Edge.Bottom) + n.getComputedPadding(Edge.Left) +
      n.getComputedBorder(Edge.Top) + n.getComputedBorder(Edge.Right) + n.getComputedBorder(Edge.Bottom) +
      n.getComputedBorder(Edge.Left);
  }
  return sum;
}

export function box(built, node) {
  const b = built.nodes[node].getComputedLayout();
  return [b.left, b.top, b.width, b.height];
}

// (f) yoga's nodes live in the WebAssembly heap until freed.
export function free(built) {
  built.root.freeRecursive();
  built.nodes = null;
  built.texts = null;
  built.root = null;
}
