// The package's entry in browsers (the `browser` condition of its exports): LayoutTree from the WebAssembly
// build, toSVG, and `backend`, which is always 'wasm' here; as the default export, an object of the three.
import wasm from './lib/wasm/browser-instance.mjs';
import svg from './lib/svg.js';

export const { LayoutTree } = wasm;
export const { toSVG } = svg;
export const backend = 'wasm';
export default { LayoutTree, toSVG, backend };
