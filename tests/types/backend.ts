// Type-checks which build loaded (`backend`) and pavona_layout/wasm, whose LayoutTree is the same class.
import { LayoutTree, backend } from '../../index.js';
import * as wasm from '../../wasm.js';

const kind: 'native' | 'wasm' = backend;
// @ts-expect-error backend is one of the two kinds
const other: 'other' = backend;
const tree: LayoutTree = new wasm.LayoutTree();
const id: number = tree.createNode({ width: { value: 10, unit: 'px' } });
void [kind, other, id];
