// The ES module entry exports the same class.
import { LayoutTree, type FlexDirection, type LayoutErrorCode } from '../../index.mjs';

const tree: LayoutTree = new LayoutTree();
export const id: number = tree.createNode({});
export const direction: FlexDirection = 'row-reverse';
export const code: LayoutErrorCode = 'GenericFailure';

// The default export is the object require gives, with the same class.
import pavona from '../../index.mjs';

export const sameClass: typeof LayoutTree = pavona.LayoutTree;
