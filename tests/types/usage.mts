// The ES module entry exports the same class.
import { LayoutTree, type FlexDirection, type LayoutErrorCode } from '../../index.mjs';

const tree: LayoutTree = new LayoutTree();
export const id: number = tree.createNode({});
export const direction: FlexDirection = 'row-reverse';
export const code: LayoutErrorCode = 'GenericFailure';
