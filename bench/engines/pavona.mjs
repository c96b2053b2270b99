// pavona_layout driven through its JavaScript API.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
// PAVONA_BENCH_ADDON names an addon file to measure instead of the one index.js loads (bench/binaries.mjs).
const { LayoutTree } = require(process.env.PAVONA_BENCH_ADDON || '../../index.js');

export const name = 'pavona_layout';

// (a) create, style, insert, text sizes; with the LayoutTree class of another
// build of the addon when one is given.
export function build(tree, Tree = LayoutTree) {
  const layoutTree = new Tree();
  const { styles, parent, text } = tree;
  const count = styles.length;
  const ids = new Array(count);
  const childCount = new Uint32Array(count);
  for (let i = 0; i < count; i++) {
    const id = layoutTree.createNode(styles[i]);
    ids[i] = id;
    const p = parent[i];
    if (p >= 0) layoutTree.insertChild(ids[p], id, childCount[p]++);
    const t = text[i];
    if (t !== null) layoutTree.setTextDimensions(id, t[0], t[1]);
  }
  return { layoutTree, ids, root: ids[0] };
}

export function layout(built, width) {
  built.layoutTree.computeLayout(built.root, width);
}

export function setText(built, node, width, height) {
  built.layoutTree.setTextDimensions(built.ids[node], width, height);
}

// (e) every node's position and size, summed so that nothing is optimised away.
export function readBoxes(built) {
  const { layoutTree, ids } = built;
  let sum = 0;
  for (let i = 0; i < ids.length; i++) {
    const box = layoutTree.getLayout(ids[i]);
    sum += box.x + box.y + box.width + box.height;
  }
  return sum;
}

// The same with the padding and border widths as well.
export function readFullBoxes(built) {
  const { layoutTree, ids } = built;
  let sum = 0;
  for (let i = 0; i < ids.length; i++) {
    const b = layoutTree.getLayout(ids[i]);
    sum += b.x + b.y + b.width + b.height + b.paddingTop + b.paddingRight + b.paddingBottom + b.paddingLeft +
      b.borderTop + b.borderRight + b.borderBottom + b.borderLeft;
  }
  return sum;
}

export function box(built, node) {
  const b = built.layoutTree.getLayout(built.ids[node]);
  return [b.x, b.y, b.width, b.height];
}

// (f) the tree and its nodes go with the LayoutTree; the caller drops the
// last reference and collects.
export function free(built) {
  built.layoutTree = null;
  built.ids = null;
}
