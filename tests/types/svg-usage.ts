// Type-checks the drawing API: toSVG with each form of per-node data.
import { LayoutTree, toSVG, type SVGOptions } from '../../index.js';

const tree = new LayoutTree();
const root: number = tree.createNode({ padding: { top: 4 } });
const leaf: number = tree.createNode({});
tree.insertChild(root, leaf, 0);
tree.computeLayout(root, 100);

const byMap: SVGOptions = { children: new Map([[root, [leaf]], [leaf, []]]), label: new Map([[root, 'root']]) };
const byFunction: SVGOptions = { children: (id) => (id === root ? [leaf] : []), label: (id) => `node ${id}`, scale: 2 };
const byArray: SVGOptions = { children: [[leaf], []], label: ['root', 'leaf'], margin: 0, fontSize: 12, title: 't', legend: false };
const svgs: string[] = [toSVG(tree, root, byMap), toSVG(tree, root, byFunction), toSVG(tree, root, byArray), toSVG(tree, leaf)];
void svgs;

// @ts-expect-error a label is a string
toSVG(tree, root, { label: new Map([[root, 5]]) });
// @ts-expect-error the root id is a number
toSVG(tree, 'root');
