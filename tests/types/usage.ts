// Type-checked by `npm run test:types`: the declarations must accept this
// usage and refuse the marked mistakes.
import { LayoutTree, type LayoutResult, type LayoutStyle } from '../../index.js';

const tree = new LayoutTree();
const style: LayoutStyle = {
  display: 'flex',
  flexDirection: 'column',
  width: { value: 100, unit: 'px' },
  height: { value: 50, unit: '%' },
  padding: { top: 4, left: 4 },
  gap: 2,
  alignItems: 'center',
  justifyContent: 'space-between',
};
const root: number = tree.createNode(style);
const text = tree.createNode({ display: 'block' });
tree.setTextDimensions(text, 40, 12);
tree.insertChild(root, text, 0);
tree.computeLayout(root, 800);
tree.computeLayout(root, 800, 600);
tree.computeLayout(root, 800, null);
const box: LayoutResult = tree.getLayout(text);
const right: number = box.x + box.width + box.paddingRight + box.borderRight;
const count: number = tree.getChildCount(root);
tree.setStyle(text, {});
tree.setDisplayNone(text);
tree.setDisplayFlex(text);
tree.markDirty(root);
tree.removeChild(root, text);
tree.removeNode(text);

// @ts-expect-error: a Dimension needs its unit
tree.createNode({ width: { value: 5 } });
// @ts-expect-error: gaps are plain numbers
tree.createNode({ gap: { value: 4, unit: 'px' } });
// @ts-expect-error: computeLayout returns nothing
const nothing: number = tree.computeLayout(root, 1);
// @ts-expect-error: ids are numbers
tree.getLayout('1');

export { right, count, nothing };
