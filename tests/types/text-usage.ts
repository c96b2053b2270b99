// Type-checked by `npm run test:types`: the paragraph helpers.
import { LayoutTree, createText, removeText, textLayout, updateText, type TextPiece } from '../../index.js';

const tree = new LayoutTree();
const card = tree.createNode({ width: { value: 300, unit: 'px' }, padding: { top: 8, right: 8, bottom: 8, left: 8 } });
const paragraph: number = createText(tree, 'Hello wrapping world', {
  measure: (text) => text.length * 8,
  lineHeight: 16,
  align: 'justify',
  style: { flexGrow: 1 },
});
tree.insertChild(card, paragraph, 0);
tree.computeLayout(card, 300);
const pieces: TextPiece[] = textLayout(tree, paragraph);
const first: { text: string; x: number; line: number } | undefined = pieces[0];
void first;
updateText(tree, paragraph, { text: 'Hello again', align: 'center' });
updateText(tree, paragraph, { lineHeight: 20 });
removeText(tree, paragraph);

// @ts-expect-error measure is required
createText(tree, 'x', { lineHeight: 16 });
// @ts-expect-error align is one of four words
createText(tree, 'x', { measure: () => 1, lineHeight: 16, align: 'middle' });
// @ts-expect-error the text is a string
updateText(tree, paragraph, { text: 42 });
