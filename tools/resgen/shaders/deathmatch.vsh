// Square tunnel blocks: a wave runs around each ring and along the tunnel.
uniform mat4 icam;
uniform float sz;
varying float depth;
varying float shade;
varying float phase;

void main() {
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vec3 world = (icam * eye).xyz;
    depth = -eye.z;
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    shade = 0.4 + 0.6 * abs(n.z);
    phase = atan(world.y, world.x) * 2.0 - world.z * 0.006 + sz * 0.05;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ProjectionMatrix * eye;
}
