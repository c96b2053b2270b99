// The ES module entry exports the same class.
import { LayoutTree } from '../../index.mjs';

const tree: LayoutTree = new LayoutTree();
export const id: number = tree.createNode({});

// The default export is the object require gives, with the same class.
import pavona from '../../index.mjs';

export const sameClass: typeof LayoutTree = pavona.LayoutTree;
