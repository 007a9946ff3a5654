// Reads the events that a TAP 14 parser (tap-parser -j --strict) made of a TAP stream, as JSON on
// standard input, and prints what a harness took from the stream, one line each, so that a test can
// compare it with what the stream was meant to say: the version, each plan, each test point with
// its directive, each subtest indented, each bail-out, and the closing counts with the number of
// lines that the parser could not read as TAP.
'use strict';
let input = '';
process.stdin.on('data', (chunk) => { input += chunk; });
process.stdin.on('end', () => {
  const lines = [];
  const walk = (events, indent) => {
    for (const [kind, value] of events) {
      if (kind === 'version') lines.push(`${indent}version ${value}`);
      else if (kind === 'plan') lines.push(`${indent}plan ${value.start}..${value.end}`);
      else if (kind === 'assert') {
        let text = `${indent}${value.ok ? 'ok' : 'not ok'} ${value.id} ${value.name}`;
        if (value.todo !== false) text += ` [todo ${value.todo}]`;
        if (value.skip !== false) text += ` [skip ${value.skip}]`;
        lines.push(text);
      } else if (kind === 'child') walk(value, indent + '  ');
      else if (kind === 'bailout') lines.push(`${indent}bailout ${value}`);
      else if (kind === 'extra') lines.push(`${indent}extra ${JSON.stringify(value)}`);
      else if (kind === 'complete') {
        const errors = (value.failures || []).filter((failure) => failure.tapError).length;
        lines.push(`${indent}complete ok=${value.ok} count=${value.count} pass=${value.pass} fail=${value.fail}` +
                   ` todo=${value.todo} skip=${value.skip} errors=${errors}`);
      }
    }
  };
  walk(JSON.parse(input), '');
  process.stdout.write(lines.join('\n') + '\n');
});
