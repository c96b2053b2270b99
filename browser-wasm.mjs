// pavona_layout/wasm in browsers: the WebAssembly build's module object, { LayoutTree }, as the default export.
import wasm from './lib/wasm/browser-instance.mjs';

export const { LayoutTree } = wasm;
export default wasm;
