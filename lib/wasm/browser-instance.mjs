// The WebAssembly build's module object for pages: its bytes come from a JavaScript module, so that a bundler
// takes them in like any other import and the page makes no request of its own for them.
import bytes from '../../prebuilds/wasm32-wasi/pavona_addon.wasm.mjs';
import instance from './instance.js';

const decoded = Uint8Array.from(atob(bytes), (character) => character.charCodeAt(0));

export default instance.instantiate(decoded, 'pavona_addon.wasm');
