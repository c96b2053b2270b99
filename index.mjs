// ES module entry: the same LayoutTree as index.js.
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { LayoutTree } = require('./index.js');

export { LayoutTree };
