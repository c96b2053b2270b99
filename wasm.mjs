// ES module form of pavona_layout/wasm: LayoutTree by name, and as the default export the object that
// require('pavona_layout/wasm') returns.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const wasm = require('./wasm.js');

export const { LayoutTree } = wasm;
export default wasm;
