// Runs a wasm32-wasi command module under Node's WASI, as a native program
// runs: node wasi_run.mjs PROGRAM.wasm [ARGUMENTS...]. The program sees its
// arguments, the environment and standard streams, and no file system; its
// exit status is this process's.
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({ version: 'preview1', args: [program, ...args], env: process.env, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
