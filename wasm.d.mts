// Type declarations of the ES module form of pavona_layout/wasm.
import * as wasm from './wasm.js';
export default wasm;
export { LayoutTree } from './index.js';
