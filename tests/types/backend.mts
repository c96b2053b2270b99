// Type-checks the ES module forms: `backend` by name, and pavona_layout/wasm's default export.
import pavona, { backend } from '../../index.mjs';
import wasm, { LayoutTree } from '../../wasm.mjs';

const kinds: Array<'native' | 'wasm'> = [backend, pavona.backend];
const tree = new wasm.LayoutTree();
const same: LayoutTree = tree;
void [kinds, same];
