// Type declarations of pavona_layout/wasm: the WebAssembly build's module object, whose LayoutTree is the
// class that index.d.ts declares.
export { LayoutTree } from './index.js';
