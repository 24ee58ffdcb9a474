#!/usr/bin/env bash
echo "The demo arrives with the terminal's main loop; until then run: bash tools/test.sh"
