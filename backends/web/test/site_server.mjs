// The site's own server (backends/web/serve.py) for the browser test and the measurement: started
// on a free loopback port, stopped by its caller.
import { spawn } from 'node:child_process';
import { request } from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const serveScript = path.resolve(here, '../serve.py');

export async function startSiteServer(site) {
  const child = spawn('python3', [serveScript, site, '--port', '0', '--quiet'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  const ended = () => child.exitCode !== null || child.signalCode !== null;
  const url = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('the site server did not start')), 10000);
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const found = /on (http:\/\/[^\s]+\/)/.exec(text);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.once('exit', () => reject(new Error(`the site server ended: ${text}`)));
  });
  const stop = () => new Promise((resolve) => {
    if (ended()) return resolve();
    child.once('exit', resolve);
    child.kill();
  });
  return { url, stop };
}

// One request with exactly these headers; the body is not decoded.
export function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    const r = request(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    });
    r.on('error', reject);
    r.end();
  });
}

