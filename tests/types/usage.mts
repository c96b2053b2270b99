// The ES module entry exports the same class.
import { LayoutTree } from '../../index.mjs';

const tree: LayoutTree = new LayoutTree();
export const id: number = tree.createNode({});
