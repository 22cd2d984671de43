// Validates bills of materials against the CycloneDX JSON schema of their
// specVersion (1.5 or later), with CycloneDX's own JavaScript library and
// the JSON Schema validator (Ajv) it uses: prints each file's result and
// every schema error, and exits with 1 if any file is invalid.
//   node tests/release/validate_sbom.mjs BOM.json...
import { readFileSync } from 'node:fs';
import { Validation } from '@cyclonedx/cyclonedx-library';

// The schema versions checked, named as the library's version enumeration
// names them ('1.5', '1.6').
const versions = new Set(['1.5', '1.6']);

let invalid = 0;
for (const path of process.argv.slice(2)) {
  const text = readFileSync(path, 'utf8');
  const version = JSON.parse(text).specVersion;
  if (!versions.has(version)) {
    console.log(`FAIL  ${path}: specVersion is not 1.5 or later`);
    invalid += 1;
    continue;
  }
  const errors = await new Validation.JsonStrictValidator(version).validate(text);
  if (errors === null) {
    console.log(`ok    ${path}: valid CycloneDX ${version}`);
  } else {
    console.log(`FAIL  ${path}: not valid CycloneDX ${version}\n` +
                JSON.stringify(errors, null, 2));
    invalid += 1;
  }
}
if (process.argv.length < 3) {
  console.error('usage: node tests/release/validate_sbom.mjs BOM.json...');
  process.exit(2);
}
process.exit(invalid === 0 ? 0 : 1);
