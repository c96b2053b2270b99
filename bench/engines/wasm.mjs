// pavona_layout's WebAssembly build (pavona_layout/wasm) driven through the same JavaScript API: the very
// functions of pavona.mjs, on trees of the WebAssembly build's LayoutTree.
import { createRequire } from 'node:module';
import * as pavona from './pavona.mjs';

const require = createRequire(import.meta.url);
const { LayoutTree } = require('../../wasm.js');

export const name = 'pavona_layout (WebAssembly)';
export const build = (tree) => pavona.build(tree, LayoutTree);
export const { layout, setText, readBoxes, readFullBoxes, box, free } = pavona;
