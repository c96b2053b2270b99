// Number formatting shared by the benchmark's printed tables and the tables of docs/benchmarks.md.
export const group = (n) => Math.round(n).toLocaleString('en-US');

// Nanoseconds with about three significant digits.
export function fixed(n) {
  if (n >= 1000) return group(n);
  if (n >= 100) return n.toFixed(0);
  if (n >= 10) return n.toFixed(1);
  return n.toFixed(2);
}
